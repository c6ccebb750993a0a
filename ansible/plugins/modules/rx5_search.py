#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: rx5_search
short_description: Find the RX-5 devices on a network of the managed host
version_added: "1.0.0"
description:
  - Broadcasts the device search (C(rx5ctl search) underneath), collects the replies for five
    seconds and returns the devices found, also as the fact C(rx5_devices).
  - The search is a broadcast and never crosses a router; run it on a host of each site that is
    on the devices' network.
  - Changes nothing, so it never reports C(changed); it runs in check mode too.
options:
  broadcast:
    description: Where the search goes, such as the directed broadcast address of the devices'
      network. By default 255.255.255.255, out of whichever card the system picks.
    type: str
  interface:
    description: The network card to search on (for example C(eth1)); the search goes out of
      that card only, to its directed broadcast address.
    type: str
  repeat:
    description: Send the search request this many times over the first second (1 to 10), for a
      lossy network; a device is listed once however often it answers.
    type: int
    default: 1
  send_port:
    description: The devices' UDP port (62102 for RX-5, 62017 for the older VYX model).
    type: int
    default: 62102
  recv_port:
    description: The UDP port the devices answer to (62100 for RX-5, 62015 for VYX).
    type: int
    default: 62100
  rx5ctl_path:
    description: The rx5ctl program to run; by default the one found on PATH.
    type: path
author:
  - RX-5 toolkit developers
'''

EXAMPLES = r'''
- name: Find the devices on the site's device network
  rx5.toolkit.rx5_search:
    interface: eth1
  register: found

- name: Show their addresses
  ansible.builtin.debug:
    msg: "{{ rx5_devices | map(attribute='ip') | list }}"
'''

RETURN = r'''
devices:
  description: The devices found, in ascending address order.
  returned: success
  type: list
  elements: dict
  sample: [{"ip": "192.168.1.20", "mask": "255.255.255.0", "mac": "00-80-4c-12-34-56"}]
ansible_facts:
  description: The same list as C(rx5_devices).
  returned: success
  type: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.rx5.toolkit.plugins.module_utils.rx5ctl import first_line, run_rx5ctl

import json


def main():
    module = AnsibleModule(
        argument_spec=dict(
            broadcast=dict(type='str'),
            interface=dict(type='str'),
            repeat=dict(type='int', default=1),
            send_port=dict(type='int', default=62102),
            recv_port=dict(type='int', default=62100),
            rx5ctl_path=dict(type='path'),
        ),
        mutually_exclusive=[('broadcast', 'interface')],
        supports_check_mode=True,
    )
    params = module.params
    arguments = ['search', '--json', '--repeat', str(params['repeat']),
                 '--send-port', str(params['send_port']),
                 '--recv-port', str(params['recv_port'])]
    if params['broadcast']:
        arguments += ['--broadcast', params['broadcast']]
    if params['interface']:
        arguments += ['--interface', params['interface']]
    rc, out, err = run_rx5ctl(module, arguments)
    try:
        devices = json.loads(out) if rc == 0 else None
    except ValueError:
        devices = None
    if not isinstance(devices, list):
        module.fail_json(msg=first_line(err) or 'rx5ctl search gave no result', rc=rc)
    module.exit_json(changed=False, devices=devices, ansible_facts=dict(rx5_devices=devices))


if __name__ == '__main__':
    main()

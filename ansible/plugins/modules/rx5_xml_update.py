#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: rx5_xml_update
short_description: Put an XML file onto an RX-5 device
version_added: "1.0.0"
description:
  - Runs the device's XML update (C(rx5ctl xml-update) underneath) with the file I(src) of the
    managed host; it switches the device's FTP server on, restarts the device, uploads the file
    into C:/www, switches FTP off again and restarts the device once more. It takes about a
    minute and a half on a real device.
  - The device cannot tell which file it holds, so every run that updates reports C(changed).
    In check mode the file is checked and nothing is sent.
options:
  host:
    description: The device's IPv4 address or host name (at most 63 characters).
    type: str
    required: true
  login_id:
    description: The device's login ID.
    type: str
    default: ''
  password:
    description: The device's login password; it reaches rx5ctl through its environment.
    type: str
    default: ''
  http_port:
    description: The device's HTTP port.
    type: int
    default: 80
  ftp_port:
    description: The device's FTP port once it is switched on.
    type: int
    default: 21
  src:
    description: The XML file on the managed host.
    type: path
    required: true
  rx5ctl_path:
    description: The rx5ctl program to run; by default the one found on PATH.
    type: path
notes:
  - Supports check mode.
author:
  - RX-5 toolkit developers
'''

EXAMPLES = r'''
- name: Put the site's data layout onto each device
  rx5.toolkit.rx5_xml_update:
    host: "{{ device_ip }}"
    login_id: "{{ rx5_login_id }}"
    password: "{{ rx5_password }}"
    src: /srv/rx5/layout.xml
  delegate_to: "{{ site_host }}"
'''

RETURN = r'''
status_lines:
  description: The update's status texts as they followed each other.
  returned: always
  type: list
  elements: str
  sample: ["Processing(0)", "Restarting ....", "Update completed."]
message:
  description: rx5ctl's message when the update failed, else empty.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.rx5.toolkit.plugins.module_utils.rx5ctl import first_line, run_rx5ctl

import os


def main():
    module = AnsibleModule(
        argument_spec=dict(
            host=dict(type='str', required=True),
            login_id=dict(type='str', default=''),
            password=dict(type='str', default='', no_log=True),
            http_port=dict(type='int', default=80),
            ftp_port=dict(type='int', default=21),
            src=dict(type='path', required=True),
            rx5ctl_path=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    params = module.params
    if not os.path.isfile(params['src']) or not os.access(params['src'], os.R_OK):
        module.fail_json(msg='src %s is no readable file' % params['src'])
    if module.check_mode:
        module.exit_json(changed=True, status_lines=[], message='')

    arguments = ['xml-update', '--host', params['host'],
                 '--http-port', str(params['http_port']), '--ftp-port', str(params['ftp_port'])]
    if params['login_id']:
        arguments += ['--login-id', params['login_id']]
    rc, out, err = run_rx5ctl(module, arguments + [params['src']], params['password'])
    status_lines = out.splitlines()
    if rc != 0:
        module.fail_json(msg=first_line(err) or 'the XML update failed', rc=rc,
                         status_lines=status_lines, message=err.strip())
    module.exit_json(changed=True, status_lines=status_lines, message='')


if __name__ == '__main__':
    main()

#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: rx5_settings
short_description: Enforce some of an RX-5 device's 26 network settings
version_added: "1.0.0"
description:
  - Reads the device's settings over HTTP, compares the given keys with what the device holds,
    and sends a new set only when one of them differs, through the same checks as the
    settings utility's editor (C(rx5ctl apply) underneath).
  - Keys that are not given keep the values the device has.
  - Reports C(changed) only when something was sent. In check mode it reads the device,
    reports what would change and sends nothing.
  - With C(--diff) it shows the changed keys before and after; the login password, the POP
    password and the WEP key show as C(********).
  - The device takes sent settings when it restarts; without I(restart) a second run reports the
    same keys as changed until the device has restarted.
options:
  settings:
    description:
      - The wanted values, by the device's keys (C(ip_addr_self), C(wlan_group_id),
        C(time_diff), ...), written as the command line's C(rx5ctl put --set) takes them;
        addresses as four dot-separated parts, C(on) or C(off) for the switches (a YAML
        boolean gives C(on) or C(off)), C(wlan_wep_hex) C(on) for a hexadecimal key, one of the
        list items such as C(+09:00) for C(time_diff), digits for ports, text for the rest.
      - rx5ctl checks keys and values; a wrong one fails the task with its message and sends
        nothing.
    type: dict
    required: true
  confirm_ip_block:
    description:
      - Send also when the device's IP block list leaves the managed host out, which locks it
        out of the device after the restart (C(rx5ctl apply --yes)). Without it such a send is
        refused.
    type: bool
    default: false
  restart:
    description:
      - Restart the device's communication function after a send, so that it takes the new
        settings. Nothing is restarted when nothing was sent.
    type: bool
    default: false
extends_documentation_fragment:
  - rx5.toolkit.device
notes:
  - Runs on the host that reaches the device's network (a site's jump host or PC); the device
    itself runs no Python.
  - Supports check mode and diff mode.
author:
  - RX-5 toolkit developers
'''

EXAMPLES = r'''
- name: Every device of the site uses the site's gateway and Japan's time
  rx5.toolkit.rx5_settings:
    host: "{{ device_ip }}"
    login_id: "{{ rx5_login_id }}"
    password: "{{ rx5_password }}"
    settings:
      gateway_addr: 192.168.1.1
      time_diff: "+09:00"
      dns_enable: true
    restart: true
  delegate_to: "{{ site_host }}"
'''

RETURN = r'''
status:
  description: C(unchanged), C(changed) or C(would-change) (check mode).
  returned: success
  type: str
  sample: changed
changes:
  description:
    - The keys that differ, with the device's value and the wanted one (secrets masked).
  returned: success
  type: list
  elements: dict
  sample: [{"key": "time_diff", "old": "+00:00", "new": "+09:00"}]
message:
  description: rx5ctl's text for the host.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.rx5.toolkit.plugins.module_utils.rx5ctl import (
    HTTP_ARGUMENT_SPEC, host_results, http_options, private_folder, run_rx5ctl)

import os


def template_value(module, key, value):
    """The template text of one wanted value; a line end or a key that no template line can
    hold is refused here, since it would change what the template says."""
    if isinstance(value, bool):
        value = 'on' if value else 'off'
    value = str(value) if value is not None else ''
    if not key or any(c in key for c in '=\r\n\t ') or key.startswith('#'):
        module.fail_json(msg='settings: %r is no device key' % key)
    if '\r' in value or '\n' in value:
        module.fail_json(msg='settings: the value of %s holds a line end' % key)
    # Braces would read as placeholders of the template; doubled they stand for themselves.
    return value.replace('{', '{{').replace('}', '}}')


def write_template(module, settings):
    path = os.path.join(private_folder(module, 'rx5-template'), 'template.txt')
    lines = ['%s=%s\n' % (key, template_value(module, key, value))
             for key, value in settings.items()]
    with open(path, 'w', encoding='utf-8') as template:
        template.writelines(lines)
    return path


def diff_of(host, changes):
    return {
        'before_header': host,
        'after_header': host,
        'before': ''.join('%s=%s\n' % (c['key'], c['old']) for c in changes),
        'after': ''.join('%s=%s\n' % (c['key'], c['new']) for c in changes),
    }


def main():
    argument_spec = dict(HTTP_ARGUMENT_SPEC,
                         settings=dict(type='dict', required=True),
                         restart=dict(type='bool', default=False),
                         confirm_ip_block=dict(type='bool', default=False))
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    params = module.params
    if not params['settings']:
        module.fail_json(msg='settings: give at least one key')

    template = write_template(module, params['settings'])
    arguments = ['apply'] + http_options(params) + ['--template', template, '--json']
    if module.check_mode:
        arguments.append('--check')
    elif params['restart']:
        arguments.append('--restart')
    if params['confirm_ip_block']:
        arguments.append('--yes')
    rc, out, err = run_rx5ctl(module, arguments, params['password'])
    # rx5ctl names the template file it was given; the user wrote the settings option.
    err = err.replace(template, 'settings')
    result = host_results(module, rc, out, err)[0]

    status = result.get('status', 'failed')
    changes = result.get('changes') or []
    message = result.get('message', '')
    if status == 'failed':
        module.fail_json(msg=message or err.strip(), status=status, changes=changes, rc=rc)
    response = dict(changed=status in ('changed', 'would-change'), status=status,
                    changes=changes, message=message)
    if module._diff and changes:
        response['diff'] = diff_of(params['host'], changes)
    module.exit_json(**response)


if __name__ == '__main__':
    main()

#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: rx5_backup
short_description: Back up an RX-5 device's settings into a folder
version_added: "1.0.0"
description:
  - Reads the device's parameter text over HTTP (C(rx5ctl backup) underneath) and keeps it as
    I(dest)/HOST.txt on the managed host, beside the folder's C(manifest.json).
  - The folder is made for the user only (mode 0700), the file is written for the user only
    (0600) as a new file renamed into place, so a failed read keeps the previous backup.
  - Reports C(changed) when the file's content changed. In check mode it reads the device and
    reports whether the backup would change, and writes nothing into I(dest).
options:
  dest:
    description: The backup folder on the managed host.
    type: path
    required: true
  commit:
    description: When I(dest) is a git work tree, commit the changed file.
    type: bool
    default: false
extends_documentation_fragment:
  - rx5.toolkit.device
notes:
  - The backup holds the device's passwords and WEP key as the device sends them; keep the
    folder where only its owner can read it.
  - Supports check mode.
author:
  - RX-5 toolkit developers
'''

EXAMPLES = r'''
- name: Keep each device's settings in the site's backup folder
  rx5.toolkit.rx5_backup:
    host: "{{ device_ip }}"
    login_id: "{{ rx5_login_id }}"
    password: "{{ rx5_password }}"
    dest: /var/backups/rx5
  delegate_to: "{{ site_host }}"
'''

RETURN = r'''
file:
  description: The backup file of the host.
  returned: success
  type: str
  sample: /var/backups/rx5/192.168.1.20.txt
sha256:
  description: The SHA-256 of the backup file's content.
  returned: success
  type: str
message:
  description: rx5ctl's text for the host.
  returned: always
  type: str
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.rx5.toolkit.plugins.module_utils.rx5ctl import (
    HTTP_ARGUMENT_SPEC, host_results, http_options, private_folder, run_rx5ctl)

import os


def main():
    argument_spec = dict(HTTP_ARGUMENT_SPEC,
                         dest=dict(type='path', required=True),
                         commit=dict(type='bool', default=False))
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    params = module.params

    kept = os.path.join(params['dest'], params['host'] + '.txt')
    before = module.sha256(kept) if os.path.isfile(kept) else None
    # Check mode reads into a folder of its own, so the real folder is left as it is.
    folder = private_folder(module, 'rx5-backup') if module.check_mode else params['dest']
    arguments = ['backup'] + http_options(params) + ['--json']
    if params['commit'] and not module.check_mode:
        arguments.append('--commit')
    rc, out, err = run_rx5ctl(module, arguments + [folder], params['password'])
    result = host_results(module, rc, out, err)[0]
    message = result.get('message', '')
    if rc != 0 or result.get('status') == 'failed':
        module.fail_json(msg=message or err.strip(), rc=rc)
    module.exit_json(changed=result.get('sha256') != before, file=kept,
                     sha256=result.get('sha256'), message=message)


if __name__ == '__main__':
    main()

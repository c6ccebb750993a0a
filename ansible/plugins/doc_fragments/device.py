# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    # The options of the modules that read a device over HTTP (rx5_settings, rx5_backup).
    DOCUMENTATION = r'''
options:
  host:
    description: The device's IPv4 address, or its host name when I(domain) is true.
    type: str
    required: true
  port:
    description: The device's HTTP port.
    type: int
    default: 80
  domain:
    description: I(host) is a host name, resolved on the managed host.
    type: bool
    default: false
  login_id:
    description: The device's login ID (at most 15 bytes).
    type: str
    default: ''
  password:
    description:
      - The device's login password (at most 15 bytes). It reaches rx5ctl through its
        environment, never its command line, and is kept out of the task's output.
    type: str
    default: ''
  comm_time:
    description: The time limit of each HTTP exchange, in seconds.
    type: int
    default: 5
    choices: [3, 5, 8, 10, 12]
  rx5ctl_path:
    description: The rx5ctl program to run; by default the one found on PATH.
    type: path
'''

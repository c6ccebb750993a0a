# -*- coding: utf-8 -*-
# Copyright: 2026 the RX-5 toolkit developers. All rights reserved.

"""Runs rx5ctl for the rx5.toolkit modules.

Every rule about the device (keys, values, checks, the exchange itself) lives in rx5ctl; the
modules only build its command line, hand it the password through the environment (never an
argument, which other users could read in the process list) and read its JSON answer.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import tempfile

# The options every module that talks to one device over HTTP takes.
HTTP_ARGUMENT_SPEC = dict(
    host=dict(type='str', required=True),
    port=dict(type='int', default=80),
    domain=dict(type='bool', default=False),
    login_id=dict(type='str', default=''),
    password=dict(type='str', default='', no_log=True),
    comm_time=dict(type='int', default=5, choices=[3, 5, 8, 10, 12]),
    rx5ctl_path=dict(type='path'),
)


def rx5ctl_binary(module):
    """The rx5ctl to run: the rx5ctl_path option, else the one on PATH."""
    path = module.params.get('rx5ctl_path')
    if path:
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            module.fail_json(msg='rx5ctl_path %s is not an executable file' % path)
        return path
    return module.get_bin_path('rx5ctl', required=True)


def http_options(params):
    """The device and login options of rx5ctl's get, put, backup and apply."""
    options = ['--host', params['host'], '--port', str(params['port']),
               '--comm-time', str(params['comm_time'])]
    if params['domain']:
        options.append('--domain')
    if params['login_id']:
        options += ['--login-id', params['login_id']]
    return options


def private_folder(module, name):
    """A new folder only the user can enter, inside the module's own temporary folder (which
    Ansible removes when the module ends)."""
    return tempfile.mkdtemp(prefix=name + '-', dir=module.tmpdir)


def run_rx5ctl(module, arguments, password=None):
    """Runs rx5ctl with the arguments; returns (exit status, standard output, standard error).

    The password goes through RX5_PASSWORD (an empty one too, so that rx5ctl never waits for a
    terminal). rx5ctl keeps its working files (Setting.txt and the histories) in a private folder
    of this run, so that tasks running at once for several devices never share them.
    """
    environment = {'RX5UTY_HOME': private_folder(module, 'rx5uty-home'), 'LC_ALL': 'C.UTF-8'}
    if password is not None:
        environment['RX5_PASSWORD'] = password
    return module.run_command([rx5ctl_binary(module)] + arguments, environ_update=environment,
                              check_rc=False)


def first_line(text):
    lines = [line for line in text.splitlines() if line.strip()]
    return lines[0] if lines else ''


def host_results(module, rc, out, err):
    """The per-host objects of a --json answer. A usage error or an answer that is no JSON
    fails the task with rx5ctl's own message."""
    try:
        results = json.loads(out)
    except ValueError:
        module.fail_json(msg=first_line(err) or 'rx5ctl gave no result', rc=rc, stderr=err)
    if not isinstance(results, list) or not results:
        module.fail_json(msg=first_line(err) or 'rx5ctl gave no result', rc=rc, stderr=err)
    return results

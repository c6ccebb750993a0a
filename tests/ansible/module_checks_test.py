"""The rx5.toolkit modules' own checks, without a device: each module's documentation parses
with ansible-doc and names exactly the options it accepts, and Ansible refuses a
wrong option or value with a clear message before rx5ctl runs.

    RX5_COLLECTION=ansible /usr/bin/python3 -m unittest module_checks_test
"""

import json
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

COLLECTION = os.path.abspath(os.environ.get('RX5_COLLECTION', 'ansible'))
MODULES = ['rx5_search', 'rx5_settings', 'rx5_backup', 'rx5_xml_update']


def collections_root():
    """A folder laid out as Ansible looks for collections, with this collection in it."""
    root = tempfile.mkdtemp(prefix='rx5-collections-')
    os.makedirs(os.path.join(root, 'ansible_collections', 'rx5'))
    os.symlink(COLLECTION, os.path.join(root, 'ansible_collections', 'rx5', 'toolkit'))
    return root


ROOT = collections_root()
ENVIRONMENT = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=ROOT, ANSIBLE_NOCOLOR='1',
                   ANSIBLE_LOCALHOST_WARNING='0', ANSIBLE_INVENTORY_UNPARSED_WARNING='0')


class OptionsCaught(Exception):
    pass


def accepted_options_of(module_name):
    """The options a module hands to AnsibleModule, caught before the module runs."""
    sys.path.insert(0, ROOT)
    try:
        main = runpy.run_path(os.path.join(COLLECTION, 'plugins', 'modules', module_name + '.py'),
                              run_name=module_name)['main']

        # AnsibleModule's own keyword names the options.
        def catch(argument_spec, **_):
            raise OptionsCaught(argument_spec)

        main.__globals__['AnsibleModule'] = catch
        try:
            main()
        except OptionsCaught as caught:
            return caught.args[0]
    finally:
        sys.path.remove(ROOT)
    raise AssertionError('%s never made its AnsibleModule' % module_name)


def run_tasks(tasks):
    """Runs module calls as tasks of one play on this machine, each failure ignored so that
    every task runs; the registered result of each task, in order."""
    folder = tempfile.mkdtemp(prefix='rx5-play-')
    results = os.path.join(folder, 'results.json')
    names = ['result%d' % number for number in range(len(tasks))]
    play = [{'hosts': 'localhost', 'gather_facts': False,
             'tasks': [dict(task, ignore_errors=True, register=name)
                       for task, name in zip(tasks, names)] + [
                 {'ansible.builtin.copy': {
                     'dest': results,
                     'content': '{{ [%s] | to_json }}' % ', '.join(names)}}]}]
    playbook = os.path.join(folder, 'play.yml')
    with open(playbook, 'w') as file:
        json.dump(play, file)
    subprocess.run(['ansible-playbook', '-c', 'local', '-i', 'localhost,', playbook],
                   env=ENVIRONMENT, capture_output=True, text=True, timeout=120, check=True)
    with open(results) as file:
        return json.load(file)


class DocumentationTest(unittest.TestCase):

    def test_each_module_documents_exactly_its_options(self):
        for name in MODULES:
            with self.subTest(module=name):
                run = subprocess.run(['ansible-doc', '--json', 'rx5.toolkit.' + name],
                                     env=ENVIRONMENT, capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                doc = json.loads(run.stdout)['rx5.toolkit.' + name]
                self.assertTrue(doc['examples'].strip())
                self.assertTrue(doc['return'])
                documented = doc['doc']['options']
                accepted = accepted_options_of(name)
                self.assertEqual(sorted(documented), sorted(accepted))
                for option, settings in accepted.items():
                    self.assertEqual(documented[option].get('type', 'str'),
                                     settings.get('type', 'str'), option)
                    self.assertEqual(documented[option].get('default'),
                                     settings.get('default'), option)
                    self.assertEqual(bool(documented[option].get('required')),
                                     bool(settings.get('required')), option)

    def test_the_user_guide_shows_the_examples_as_they_are(self):
        with open(os.path.join(COLLECTION, os.pardir, 'docs', 'ansible.md')) as guide:
            text = guide.read()
        for example in ['inventory.yml', 'site.yml']:
            with open(os.path.join(COLLECTION, 'examples', example)) as file:
                self.assertIn('```yaml\n' + file.read() + '```\n', text, example)

    def test_passwords_are_kept_out_of_the_output(self):
        for name in ['rx5_settings', 'rx5_backup', 'rx5_xml_update']:
            with self.subTest(module=name):
                self.assertTrue(accepted_options_of(name)['password'].get('no_log'))


class ArgumentCheckTest(unittest.TestCase):
    """Wrong arguments fail the task with Ansible's or the module's message; rx5ctl_path points
    at a program that fails the test if it is ever run."""

    def setUp(self):
        folder = tempfile.mkdtemp(prefix='rx5-never-run-')
        self.never_run = os.path.join(folder, 'rx5ctl')
        with open(self.never_run, 'w') as program:
            program.write('#!/bin/sh\necho "rx5ctl must not run" >&2\nexit 99\n')
        os.chmod(self.never_run, 0o700)

    def test_wrong_arguments_are_refused_before_anything_runs(self):
        settings = {'host': '127.0.0.1', 'settings': {'time_diff': '+09:00'},
                    'rx5ctl_path': self.never_run}
        cases = [
            ('rx5_settings', dict(settings, hots='x'), 'Unsupported parameters'),
            ('rx5_settings', dict(settings, port='eighty'), 'port'),
            ('rx5_settings', dict(settings, comm_time=4), 'comm_time'),
            ('rx5_settings', {'settings': {'a': 'b'}}, 'missing required arguments: host'),
            ('rx5_settings', dict(settings, settings={}), 'give at least one key'),
            ('rx5_settings', dict(settings, settings={'wlan_group_id': 'a\nip_addr_self=1'}),
             'the value of wlan_group_id holds a line end'),
            ('rx5_settings', dict(settings, settings={'ip addr': '1'}), 'is no device key'),
            ('rx5_backup', {'host': '127.0.0.1', 'rx5ctl_path': self.never_run},
             'missing required arguments: dest'),
            ('rx5_search', {'broadcast': '127.255.255.255', 'interface': 'lo',
                            'rx5ctl_path': self.never_run}, 'mutually exclusive'),
            ('rx5_xml_update', {'host': '127.0.0.1', 'src': '/nonexistent/file.xml',
                                'rx5ctl_path': self.never_run}, 'is no readable file'),
        ]
        results = run_tasks([{'rx5.toolkit.' + name: arguments} for name, arguments, _ in cases])
        for (module_name, arguments, message), result in zip(cases, results):
            with self.subTest(module=module_name, arguments=arguments):
                self.assertTrue(result.get('failed'), result)
                self.assertIn(message, result['msg'])
                self.assertNotIn('must not run', json.dumps(result))

    def test_a_missing_rx5ctl_is_named(self):
        result, = run_tasks([{'rx5.toolkit.rx5_search': {'rx5ctl_path': '/nonexistent/rx5ctl'}}])
        self.assertTrue(result.get('failed'))
        self.assertIn('/nonexistent/rx5ctl is not an executable file', result['msg'])


if __name__ == '__main__':
    unittest.main()

"""The playbook of docs/ansible.md (ansible/examples/site.yml) run as written, with an inventory of
two sites whose devices are simulated on loopback: check mode sends nothing, the first run sends
and restarts, the second sends nothing, a silent device fails its task while the others finish,
and neither the password nor a secret setting reaches the output.

    RX5_COLLECTION=ansible RX5CTL=.../rx5ctl RX5_DEVSIM=.../rx5-devsim \
        /usr/bin/python3 -m unittest playbook_test
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

COLLECTION = os.path.abspath(os.environ.get('RX5_COLLECTION', 'ansible'))
RX5CTL = os.environ.get('RX5CTL', 'rx5ctl')
DEVSIM = os.environ.get('RX5_DEVSIM', 'rx5-devsim')
PASSWORD = 'qmr-tulvex'
# Responsive devices at two sites, and one whose HTTP side never answers.
SITES = {'tokyo': ['127.0.77.21', '127.0.77.22'], 'osaka': ['127.0.77.23']}
SILENT = '127.0.77.29'
RECAP = re.compile(r'^(\S+)\s*: ok=(\d+)\s+changed=(\d+)\s+unreachable=\d+\s+failed=(\d+)', re.M)


class Simulator:
    """rx5-devsim serving HTTP devices on loopback addresses, with its request log."""

    def __init__(self, folder, first_ip, count, *faults):
        self.log = os.path.join(folder, 'requests-%s.log' % first_ip)
        self.output = open(os.path.join(folder, 'devsim-%s.out' % first_ip), 'w+')
        self.process = subprocess.Popen(
            [DEVSIM, '--udp-port', '0', '--devices', str(count), '--first-ip', first_ip,
             '--http-port', '0', '--restart-time', '1', '--processing-time', '1',
             '--request-log', self.log, *faults],
            stdout=self.output, stderr=subprocess.DEVNULL)
        self.http_port = self._port()

    def _port(self):
        for _ in range(100):
            self.output.seek(0)
            found = re.search(r'listening on http port (\d+)', self.output.read())
            if found:
                return int(found.group(1))
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        raise RuntimeError('rx5-devsim did not start')

    def posts(self):
        with open(self.log) as log:
            return [line.split() for line in log if ' POST ' in line]

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.output.close()


class PlaybookTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='rx5-playbook-')
        cls.devices = Simulator(cls.folder, '127.0.77.21', 3)
        cls.silent = Simulator(cls.folder, SILENT, 1, '--http-silent')
        collections = os.path.join(cls.folder, 'collections', 'ansible_collections', 'rx5')
        os.makedirs(collections)
        os.symlink(COLLECTION, os.path.join(collections, 'toolkit'))
        cls.environment = dict(
            os.environ, ANSIBLE_COLLECTIONS_PATH=os.path.join(cls.folder, 'collections'),
            ANSIBLE_NOCOLOR='1', ANSIBLE_LOCALHOST_WARNING='0', ANSIBLE_FORKS='5',
            PATH=os.path.dirname(RX5CTL) + ':' + os.environ['PATH'])
        cls.backups = os.path.join(cls.folder, 'backups')
        cls.inventory = cls.write('inventory.json', cls.inventory_of())
        cls.secrets = cls.write('secrets.json', {'rx5_password': PASSWORD})

    @classmethod
    def tearDownClass(cls):
        cls.devices.stop()
        cls.silent.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def write(cls, name, content):
        path = os.path.join(cls.folder, name)
        with open(path, 'w') as file:
            json.dump(content, file)
        return path

    @classmethod
    def inventory_of(cls):
        """The example inventory's shape: two sites, each device's tasks run on its site host
        (here this machine), with the simulated devices' addresses and ports."""
        sites = {}
        for site, addresses in SITES.items():
            hosts = {'%s-rx5-%02d' % (site, number + 1):
                     {'device_ip': address, 'device_http_port': cls.devices.http_port}
                     for number, address in enumerate(addresses)}
            sites[site] = {'hosts': hosts,
                           'vars': {'site_host': 'localhost', 'site_time_diff': '-05:00',
                                    'site_dns': '127.0.77.53'}}
        sites['osaka']['hosts']['osaka-rx5-silent'] = {
            'device_ip': SILENT, 'device_http_port': cls.silent.http_port}
        return {'sites': {'children': sites,
                          'vars': {'rx5_login_id': 'vyx-user', 'rx5_backup_dir': cls.backups,
                                   'ansible_connection': 'local'}}}

    def run_playbook(self, playbook, *options):
        run = subprocess.run(
            ['ansible-playbook', '-i', self.inventory, playbook, '-e', '@' + self.secrets,
             *options],
            env=self.environment, capture_output=True, text=True, timeout=240)
        output = run.stdout + run.stderr
        self.assertNotIn(PASSWORD, output)
        return output, {host: (int(ok), int(changed), int(failed))
                        for host, ok, changed, failed in RECAP.findall(output)}

    def task_results(self, output, task):
        """What each host's result line under the task says: ok, changed or fatal."""
        section = output.split('TASK [%s]' % task, 1)[1].split('TASK [', 1)[0]
        return {host: status for status, host in
                re.findall(r'^(ok|changed|fatal): \[([^\] ]+)', section, re.M)}

    def wait_until_devices_answer(self):
        """A restarted device is away for a second; at most ten tries of two seconds."""
        for address in SITES['tokyo'] + SITES['osaka']:
            for _ in range(10):
                read = subprocess.run(
                    [RX5CTL, 'get', '--host', address, '--port', str(self.devices.http_port),
                     '--login-id', 'vyx-user', '--comm-time', '3', '--json'],
                    env=dict(self.environment, RX5_PASSWORD=PASSWORD,
                             RX5UTY_HOME=tempfile.mkdtemp(dir=self.folder)),
                    capture_output=True, timeout=30)
                if read.returncode == 0:
                    break
                time.sleep(2)

    def test_the_example_playbook_enforces_once_and_then_changes_nothing(self):
        site = os.path.join(COLLECTION, 'examples', 'site.yml')
        enforce = 'Enforce the site\'s time difference and DNS, restarting a device that changed'
        responsive = ['tokyo-rx5-01', 'tokyo-rx5-02', 'osaka-rx5-01']

        # Check mode: what would change is shown, nothing is sent and nothing is backed up.
        output, recap = self.run_playbook(site, '--check', '--diff')
        self.assertEqual(self.devices.posts(), [])
        self.assertFalse(os.path.exists(self.backups))
        self.assertEqual(self.task_results(output, enforce),
                         {host: 'changed' for host in responsive})
        self.assertIn('+time_diff=-05:00', output)
        self.assertIn('+dns_server1_addr=127.0.77.53', output)

        # The first run backs up, sends and restarts each responsive device once; the silent
        # device fails its first task and the others finish.
        output, recap = self.run_playbook(site)
        self.assertEqual(recap['osaka-rx5-silent'][2], 1)
        for host in responsive:
            self.assertEqual(recap[host], (2, 2, 0), host)
        posts = self.devices.posts()
        self.assertEqual(sorted(post[0] for post in posts if post[2] == '/Setting/NetSet.wcr'),
                         SITES['tokyo'] + SITES['osaka'])
        self.assertEqual(len([post for post in posts if post[2] == '/Setting/EvReboot.wcr']), 3)
        self.assertEqual(sorted(os.listdir(self.backups)),
                         sorted(['manifest.json'] + ['%s.txt' % address for address in
                                                     SITES['tokyo'] + SITES['osaka']]))
        # The devices were backed up at the same time into one folder: the manifest has them all.
        with open(os.path.join(self.backups, 'manifest.json')) as manifest:
            listed = {entry['host']: entry for entry in json.load(manifest)['hosts']}
        self.assertEqual(sorted(listed), sorted(SITES['tokyo'] + SITES['osaka'] + [SILENT]))
        self.assertIsNone(listed[SILENT]['file'])

        # Once the devices are back, the same playbook sends nothing.
        self.wait_until_devices_answer()
        output, recap = self.run_playbook(site)
        self.assertEqual(self.task_results(output, enforce),
                         {host: 'ok' for host in responsive})
        self.assertEqual(self.devices.posts(), posts)

    def test_a_wrong_key_or_value_fails_with_rx5ctls_message_and_sends_nothing(self):
        task = {'host': '{{ device_ip }}', 'port': '{{ device_http_port }}',
                'login_id': '{{ rx5_login_id }}', 'password': '{{ rx5_password }}'}
        play = self.write('wrong.json', [{
            'hosts': 'tokyo-rx5-01', 'gather_facts': False,
            'tasks': [{'rx5.toolkit.rx5_settings': dict(task, settings=settings),
                       'delegate_to': '{{ site_host }}', 'ignore_errors': True}
                      for settings in [{'no_such_key': '1'}, {'ip_addr_self': '10.0.0.300'}]]}])
        before = len(self.devices.posts())
        output, recap = self.run_playbook(play)
        self.assertIn("rx5ctl: settings line 1: unknown key 'no_such_key'", output)
        self.assertIn('ip_addr_self takes parts of 0 to 255', output)
        self.assertEqual(len(self.devices.posts()), before)

    def test_a_diff_masks_secrets_and_check_mode_sends_nothing(self):
        play = self.write('secret.json', [{
            'hosts': 'tokyo', 'gather_facts': False,
            'tasks': [{'rx5.toolkit.rx5_settings': {
                'host': '{{ device_ip }}', 'port': '{{ device_http_port }}',
                'login_id': '{{ rx5_login_id }}', 'password': '{{ rx5_password }}',
                'settings': {'pop3_passwd': 'new-pop-secret', 'wlan_group_id': 'Main Office'}},
                'delegate_to': '{{ site_host }}'}]}])
        before = len(self.devices.posts())
        output, recap = self.run_playbook(play, '--check', '--diff')
        self.assertNotIn('new-pop-secret', output)
        self.assertIn('+pop3_passwd=********', output)
        self.assertIn('+wlan_group_id=Main Office', output)
        self.assertEqual(recap['tokyo-rx5-01'], (1, 1, 0))
        self.assertEqual(len(self.devices.posts()), before)


if __name__ == '__main__':
    unittest.main()

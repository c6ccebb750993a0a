"""Debian's pyftpdlib on 127.0.0.1 for the FTP tests and benchmarks.

Binds a port chosen by the system and prints it on the first line of stdout, then serves until
it is killed. File names pass through as raw bytes, so EUC-JP names reach the disk unchanged.
"""
import argparse
import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--read-limit", type=int, default=0, help="bytes per second received")
    parser.add_argument("--write-limit", type=int, default=0, help="bytes per second sent")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        unicode_errors = "surrogateescape"
        auth_failed_timeout = 0

    Handler.authorizer = authorizer
    if args.read_limit or args.write_limit:
        class Throttled(ThrottledDTPHandler):
            read_limit = args.read_limit
            write_limit = args.write_limit

        Handler.dtp_handler = Throttled

    config_logging(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A file system whose files answer stat and open but never a read, as a network share that has
gone silent. Every /keywords*.csv is such a file: give each run a name of its own, since a read
left unanswered keeps that file's page locked for whoever reads it next.

    /usr/bin/python3 hung_share.py MOUNTPOINT -f        (fusermount3 -u MOUNTPOINT ends it)
"""
import errno
import stat
import threading

import fuse

fuse.fuse_python_api = (0, 2)


def served(path):
    return path.startswith("/keywords") and path.endswith(".csv")


class HungShare(fuse.Fuse):
    def getattr(self, path):
        st = fuse.Stat()
        if path == "/":
            st.st_mode = stat.S_IFDIR | 0o755
            st.st_nlink = 2
        elif served(path):
            st.st_mode = stat.S_IFREG | 0o644
            st.st_nlink = 1
            st.st_size = 64
        else:
            return -errno.ENOENT
        return st

    def readdir(self, path, offset):
        for name in (".", "..", "keywords.csv"):
            yield fuse.Direntry(name)

    def open(self, path, flags):
        return 0 if served(path) else -errno.ENOENT

    def read(self, path, size, offset):
        threading.Event().wait()  # never answers


if __name__ == "__main__":
    server = HungShare(dash_s_do="setsingle")
    server.multithreaded = True
    server.parse(errex=1)
    server.main()

#pragma once
// Test programs give up root's right to ignore file permissions as they start,
// so that a test run as root (CI's) meets read-only folders and unreadable
// files as an ordinary user does. Only the rights to override permissions go;
// root keeps the rest (owning files, making device nodes, set-uid bits).
// Programs the tests start are ordinary executables and get their rights anew.

// Drops CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER from the calling
// thread; call it first in main(), before any thread starts, so every thread
// inherits it. Returns false when the rights could not be given up. Does
// nothing (and returns true) for a process that does not run as root.
bool GiveUpRootFileRights();

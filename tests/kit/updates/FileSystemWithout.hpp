#pragma once

// A file system that lacks what some do (FUSE ones among them), for the whole test process while
// an instance lives: no rename that refuses to replace, and, when asked, no hard links.

namespace palvenor::testing {

class FileSystemWithout {
public:
    enum class Missing { noReplaceRename, noReplaceRenameAndHardLinks };

    explicit FileSystemWithout(Missing missing);
    ~FileSystemWithout();
    FileSystemWithout(const FileSystemWithout&) = delete;
    FileSystemWithout& operator=(const FileSystemWithout&) = delete;
};

} // namespace palvenor::testing

#pragma once

// A download that cannot be read back as it was written, for the whole test process while an
// instance lives: the update's part file is shortened the moment it is read back or mapped, or
// every read of it fails as a failing disk's does.

namespace palvenor::testing {

class ReadBackFault {
public:
    enum class Kind { shortened, ioError };

    explicit ReadBackFault(Kind kind);
    ~ReadBackFault();
    ReadBackFault(const ReadBackFault&) = delete;
    ReadBackFault& operator=(const ReadBackFault&) = delete;
};

} // namespace palvenor::testing

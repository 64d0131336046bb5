#pragma once
// Tests run as root, who may write anything: for a folder or file the game may read but not
// write, the code under test runs as the nobody user for this guard's life.
#include <unistd.h>

namespace test_support {

class AsOtherUser {
public:
    AsOtherUser() {
        if (::geteuid() == 0) switched_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsOtherUser() {
        if (switched_) {
            [[maybe_unused]] const int a = ::seteuid(0);
            [[maybe_unused]] const int b = ::setegid(0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;
    /// False when running as root and the switch failed: the test cannot show the fault.
    bool ok() const { return switched_ || ::geteuid() != 0; }

private:
    bool switched_ = false;
};

}  // namespace test_support

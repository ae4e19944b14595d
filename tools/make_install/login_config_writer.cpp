// "login.cfg": the login servers the client offers.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

// Writes the login server list as one fixed text and passes on the result of WriteTextFile.
bool WriteLoginConfigFile(const std::filesystem::path& dir) {
    // The adjacent literals join into one string, so each needs its own CRLF.
    return WriteTextFile(dir / "login.cfg", "; login servers of the synthetic shard\r\n"
                                            "LoginServer=127.0.0.1,7775\r\n"
                                            "LoginServer=login.quellmoor.invalid,7775\r\n"
                                            "BackupLoginServer=127.0.0.1,7776\r\n");
}

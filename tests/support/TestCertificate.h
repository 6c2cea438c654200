#pragma once

#include <string>

// A self-signed certificate and its key, made with the openssl tool in a fresh folder, for the
// host names and addresses in subjectAltName ("IP:127.0.0.1,DNS:localhost").
struct TestCertificate {
    explicit TestCertificate(const std::string& subjectAltName, const std::string& commonName = "Parvane test server");

    std::string certificateFile;
    std::string keyFile;
    // Certificate and key in one file, as vsftpd takes them.
    std::string combinedFile;
};

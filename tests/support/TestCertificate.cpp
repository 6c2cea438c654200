/*
 * Runs the openssl tool to make a self-signed certificate and RSA key in a fresh folder, throws
 * when openssl exits non-zero, and then writes a file holding both.
 */
#include "support/TestCertificate.h"

#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <fstream>
#include <stdexcept>

TestCertificate::TestCertificate(const std::string& subjectAltName, const std::string& commonName) {
    const std::string folder = testenv::MakeTempDir("certificate");
    certificateFile = folder + "/certificate.pem";
    keyFile = folder + "/key.pem";
    combinedFile = folder + "/combined.pem";
    // The -nodes flag leaves the key unencrypted so servers load it without a passphrase, and
    // -days 2 keeps the certificate valid for two days from its creation.
    ChildProcess openssl({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyFile,
                          "-out", certificateFile, "-days", "2", "-subj", "/CN=" + commonName, "-addext",
                          "subjectAltName=" + subjectAltName},
                         folder + "/openssl.log");
    if (openssl.WaitForExit() != 0)
        throw std::runtime_error("openssl could not make a certificate; see " + folder + "/openssl.log");
    // Plain streams: the benchmarks link this without the rest of the test environment.
    std::ofstream combined(combinedFile);
    // The certificate is written first and the key after it in the combined file.
    combined << std::ifstream(certificateFile).rdbuf() << std::ifstream(keyFile).rdbuf();
}

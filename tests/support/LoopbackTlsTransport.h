// TLS for LoopbackHttpServer: a key and a self-signed certificate for 127.0.0.1 made in memory at
// start, and the certificate written to a PEM file that the client under test is told to trust.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/LoopbackHttpServer.h"

namespace testsupport {

// Gives the test server its HTTPS side. The constructor makes a key, signs a certificate with it,
// loads both into one SSL_CTX and writes the certificate out for the client. Each accepted socket
// then goes through Open, which runs the handshake and wraps the connection in a session that
// reads and writes plain bytes. The sessions share that context, so one certificate serves them
// all, and the destructor removes its file.
class LoopbackTlsTransport final : public HttpTransport {
public:
    LoopbackTlsTransport() {
        m_key = EVP_EC_gen("P-256");
        m_cert = X509_new();
        if (!m_key || !m_cert) throw std::runtime_error("LoopbackTlsTransport: cannot make a key");
        // The version field counts from zero, so 2 means X.509 v3, the version that allows the
        // extensions added below.
        X509_set_version(m_cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        // The validity starts a minute back to tolerate a small clock difference and ends an hour
        // from now, so a transport kept longer presents an expired certificate.
        X509_gmtime_adj(X509_getm_notBefore(m_cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 3600);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(m_cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, m_cert, m_cert, nullptr, nullptr, 0);
        // Clients match an IP address against the subject alternative name, and CA:TRUE lets the
        // certificate act as its own trust anchor. X509_add_ext stores a copy, which is why each
        // extension is freed here.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(m_cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields set above; changing one
        // afterwards would invalidate it.
        if (X509_sign(m_cert, m_key, EVP_sha256()) == 0) throw std::runtime_error("LoopbackTlsTransport: cannot sign");

        m_ctx = SSL_CTX_new(TLS_server_method());
        if (!m_ctx || SSL_CTX_use_certificate(m_ctx, m_cert) != 1 || SSL_CTX_use_PrivateKey(m_ctx, m_key) != 1) {
            throw std::runtime_error("LoopbackTlsTransport: cannot set up TLS");
        }
        m_certFile = std::filesystem::temp_directory_path() /
                     ("quorvia-loopback-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()) + ".pem");
        FILE* f = std::fopen(m_certFile.c_str(), "w");
        if (!f) throw std::runtime_error("LoopbackTlsTransport: cannot write the certificate");
        PEM_write_X509(f, m_cert);
        std::fclose(f);
    }
    ~LoopbackTlsTransport() override {
        SSL_CTX_free(m_ctx);
        X509_free(m_cert);
        EVP_PKEY_free(m_key);
        std::error_code ec;
        std::filesystem::remove(m_certFile, ec);
    }

    // The PEM file of the server's certificate.
    std::string CertificateFile() const { return m_certFile.string(); }

    const char* Scheme() const override { return "https"; }
    std::unique_ptr<HttpSession> Open(int fd) override {
        struct Session final : HttpSession {
            SSL* ssl;
            explicit Session(SSL* s) : ssl(s) {}
            ~Session() override {
                SSL_shutdown(ssl);
                SSL_free(ssl);
            }
            long Read(char* buffer, std::size_t size) override { return SSL_read(ssl, buffer, static_cast<int>(size)); }
            bool Write(std::string_view bytes) override {
                // An empty write succeeds without a call, because SSL_write is not defined for
                // zero bytes.
                return bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
            }
        };
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, fd);
        // A failed handshake yields null instead of a session. The descriptor stays open, since
        // SSL_set_fd does not take ownership of it.
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            return nullptr;
        }
        return std::make_unique<Session>(ssl);
    }

private:
    static int& Counter() {
        static int n = 0;
        return n;
    }

    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
    SSL_CTX* m_ctx = nullptr;
    std::filesystem::path m_certFile;
};

}  // namespace testsupport

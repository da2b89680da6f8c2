#pragma once
// A test certificate authority and server certificates it issued, made in memory for TLS tests on
// loopback: one certificate for 127.0.0.1, one for another name only.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <string>

namespace test_pki {

inline std::string bio_text(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

inline std::string cert_pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    return bio_text(bio);
}

inline std::string key_pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    return bio_text(bio);
}

inline void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_NE(ext, nullptr) << value;
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Issued by issuer (self-signed when null). san is a subjectAltName list, e.g. "IP:127.0.0.1".
inline X509* make_cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, const char* san, long serial) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (!issuer) {
        add_ext(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_ext(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        add_ext(cert, signer, NID_ext_key_usage, "serverAuth");
        add_ext(cert, signer, NID_subject_alt_name, san);
    }
    X509_sign(cert, issuer ? issuer_key : key, EVP_sha256());
    return cert;
}

// A test authority and server certificates it issued: one for 127.0.0.1, one for another name.
struct TestPki {
    std::string ca_pem;
    std::string server_cert_pem;  // names 127.0.0.1
    std::string other_cert_pem;   // names elsewhere.invalid only
    std::string server_key_pem;

    static const TestPki& get() {
        static const TestPki pki = [] {
            TestPki p;
            EVP_PKEY* ca_key = EVP_EC_gen("P-256");
            EVP_PKEY* server_key = EVP_EC_gen("P-256");
            X509* ca = make_cert(ca_key, "Test Authority", nullptr, nullptr, nullptr, 1);
            X509* server = make_cert(server_key, "loopback", ca, ca_key, "IP:127.0.0.1", 2);
            X509* other = make_cert(server_key, "elsewhere", ca, ca_key, "DNS:elsewhere.invalid", 3);
            p.ca_pem = cert_pem(ca);
            p.server_cert_pem = cert_pem(server);
            p.other_cert_pem = cert_pem(other);
            p.server_key_pem = key_pem(server_key);
            X509_free(other);
            X509_free(server);
            X509_free(ca);
            EVP_PKEY_free(server_key);
            EVP_PKEY_free(ca_key);
            return p;
        }();
        return pki;
    }
};

}  // namespace test_pki

// The certificate network mode serves HTTPS with: self-signed, made at the
// first start for the listening address and kept beside the password
// (portelia-office.crt, and portelia-office.key readable by its owner
// only). The browser cannot vouch for it; its SHA-256 fingerprint, printed
// at start, is what a person compares before trusting it.
#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

struct x509_free {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct pkey_free {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using x509_ptr = std::unique_ptr<X509, x509_free>;
using pkey_ptr = std::unique_ptr<EVP_PKEY, pkey_free>;

struct site_certificate {
  x509_ptr cert;
  pkey_ptr key;
  bool made = false;  // made at this start (none was kept for the address)
};

// Loads the certificate and key kept in `folder` (ending in '/') when the
// certificate names `address` (an IP address, as given to --listen) and
// the key is its own; otherwise makes a new pair (EC P-256, ten years) for
// `address` and keeps it there. false with a message (UTF-8).
bool load_or_make_certificate(const std::string& folder, const std::string& address, site_certificate* site,
                              std::string* error);

// The SHA-256 fingerprint of `cert`'s DER bytes as upper-case hex pairs
// joined by ':' (as browsers and openssl x509 -fingerprint show it).
std::string certificate_fingerprint(X509* cert);

#include "office/site_certificate.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include "office/owner_file.h"
#include "storage/data_store.h"
#include "storage/file_replace.h"

namespace {

struct bio_free {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using bio_ptr = std::unique_ptr<BIO, bio_free>;

constexpr size_t pem_max = 64 * 1024;
constexpr long valid_seconds = 10L * 366 * 24 * 3600;

std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Whether `cert` carries `address` as an IP address in its subject's
// alternative names.
bool names_address(X509* cert, const std::string& address) {
  GENERAL_NAMES* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  if (names == nullptr) return false;
  ASN1_OCTET_STRING* wanted = a2i_IPADDRESS(address.c_str());
  bool found = false;
  for (int i = 0; wanted != nullptr && i < sk_GENERAL_NAME_num(names) && !found; ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    found = name->type == GEN_IPADD && ASN1_OCTET_STRING_cmp(name->d.iPAddress, wanted) == 0;
  }
  ASN1_OCTET_STRING_free(wanted);
  GENERAL_NAMES_free(names);
  return found;
}

bool add_extension(X509* cert, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A new key and a certificate for `address` signed by it.
bool make_pair(const std::string& address, site_certificate* site) {
  pkey_ptr key(EVP_EC_gen("P-256"));
  x509_ptr cert(X509_new());
  if (!key || !cert) return false;
  unsigned char serial[16];
  if (RAND_bytes(serial, sizeof serial) != 1) return false;
  serial[0] &= 0x7F;  // a positive serial number
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  const bool serial_set = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr;
  BN_free(number);
  X509_NAME* name = X509_get_subject_name(cert.get());
  const bool made =
      serial_set && X509_set_version(cert.get(), 2) == 1 &&
      X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr &&
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), valid_seconds) != nullptr &&
      X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("portelia-office"),
                                 -1, -1, 0) == 1 &&
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(address.c_str()),
                                 -1, -1, 0) == 1 &&
      X509_set_issuer_name(cert.get(), name) == 1 && X509_set_pubkey(cert.get(), key.get()) == 1 &&
      add_extension(cert.get(), NID_basic_constraints, "critical,CA:FALSE") &&
      add_extension(cert.get(), NID_key_usage, "critical,digitalSignature") &&
      add_extension(cert.get(), NID_ext_key_usage, "serverAuth") &&
      add_extension(cert.get(), NID_subject_alt_name, "IP:" + address) &&
      add_extension(cert.get(), NID_subject_key_identifier, "hash") &&
      X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
  if (!made) return false;
  site->cert = std::move(cert);
  site->key = std::move(key);
  return true;
}

// Loads the kept pair; false when there is none usable for `address`.
bool load_pair(const std::string& cert_path, const std::string& key_path, const std::string& address,
               site_certificate* site, std::string* error) {
  std::string cert_bytes;
  if (data_files().read(cert_path.c_str(), 0, pem_max, &cert_bytes, nullptr) != read_status::done) return false;
  std::string key_bytes;
  if (read_owner_file(key_path, pem_max, &key_bytes, error) != owner_file_status::found) return false;
  bio_ptr cert_bio(BIO_new_mem_buf(cert_bytes.data(), static_cast<int>(cert_bytes.size())));
  bio_ptr key_bio(BIO_new_mem_buf(key_bytes.data(), static_cast<int>(key_bytes.size())));
  if (!cert_bio || !key_bio) return false;
  x509_ptr cert(PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  pkey_ptr key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key || !names_address(cert.get(), address) || X509_check_private_key(cert.get(), key.get()) != 1)
    return false;
  site->cert = std::move(cert);
  site->key = std::move(key);
  return true;
}

}  // namespace

bool load_or_make_certificate(const std::string& folder, const std::string& address, site_certificate* site,
                              std::string* error) {
  const std::string cert_path = folder + "portelia-office.crt";
  const std::string key_path = folder + "portelia-office.key";
  std::string problem;
  if (load_pair(cert_path, key_path, address, site, &problem)) return true;
  // A key open to others is not replaced behind the person's back: they
  // are told, as for the password.
  if (!problem.empty()) {
    *error = problem;
    return false;
  }
  if (!make_pair(address, site)) {
    *error = "証明書を作れません";
    return false;
  }
  bio_ptr cert_bio(BIO_new(BIO_s_mem()));
  bio_ptr key_bio(BIO_new(BIO_s_mem()));
  if (!cert_bio || !key_bio || PEM_write_bio_X509(cert_bio.get(), site->cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(key_bio.get(), site->key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    *error = "証明書を作れません";
    return false;
  }
  // The key first: a certificate in place always has its key beside it.
  if (!write_owner_file(key_path, bio_text(key_bio.get()), error)) return false;
  const std::string cert_text = bio_text(cert_bio.get());
  const std::string staged = staged_name(cert_path.c_str());
  if (!replace_file(data_files(), cert_path.c_str(), staged.c_str(), cert_text.data(), cert_text.size())) {
    *error = cert_path + " を書けません";
    return false;
  }
  site->made = true;
  return true;
}

std::string certificate_fingerprint(X509* cert) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (X509_digest(cert, EVP_sha256(), digest, &size) != 1) return {};
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    if (i > 0) out += ':';
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

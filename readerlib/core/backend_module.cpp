// Loading a backend module from the folder of this library.
#include "readerlib/core/backend_module.h"

#include <dlfcn.h>

#include <string>
#include <utility>

namespace {

// A loaded module, unloaded when it goes.
class module_handle {
 public:
  explicit module_handle(void* handle) : handle_(handle) {}
  module_handle(const module_handle&) = delete;
  module_handle& operator=(const module_handle&) = delete;
  ~module_handle() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* get() const { return handle_; }

 private:
  void* handle_;
};

// A module's backend with the module under it: the backend goes first.
class module_backend final : public reader_backend {
 public:
  module_backend(std::unique_ptr<module_handle> module, std::unique_ptr<reader_backend> backend)
      : module_(std::move(module)), backend_(std::move(backend)) {}

  bool open_reader() override { return backend_->open_reader(); }
  void close_reader() override { backend_->close_reader(); }
  std::optional<polled_card> poll(uint16_t system_code, uint8_t time_slot) override {
    return backend_->poll(system_code, time_slot);
  }
  std::optional<std::vector<uint16_t>> request_system_codes(const card_identifier& idm) override {
    return backend_->request_system_codes(idm);
  }
  std::optional<card_directory> search_services(const card_identifier& idm) override {
    return backend_->search_services(idm);
  }
  std::optional<block_status> read_blocks(const block_request& request, uint8_t* data) override {
    return backend_->read_blocks(request, data);
  }
  std::optional<block_status> write_blocks(const block_request& request,
                                           const uint8_t* data) override {
    return backend_->write_blocks(request, data);
  }

 private:
  std::unique_ptr<module_handle> module_;  // declared first: destroyed last
  std::unique_ptr<reader_backend> backend_;
};

// The folder this library was loaded from, with its trailing slash.
std::string own_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&load_backend_module), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool valid_backend_module_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::unique_ptr<reader_backend> load_backend_module(std::string_view name) {
  if (!valid_backend_module_name(name)) return nullptr;
  std::string folder = own_folder();
  if (folder.empty()) return nullptr;
  std::string path = folder + "libportelia-reader-" + std::string(name) + ".so";
  auto module = std::make_unique<module_handle>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (module->get() == nullptr) return nullptr;
  auto factory =
      reinterpret_cast<backend_module_factory>(dlsym(module->get(), backend_module_factory_name));
  if (factory == nullptr) return nullptr;
  std::unique_ptr<reader_backend> backend(factory());
  if (!backend) return nullptr;
  return std::make_unique<module_backend>(std::move(module), std::move(backend));
}

#pragma once
// The shell's typed state registry: one value per type, stored once and read by command handlers.
// Values are held by shared pointer so a reader keeps its value alive even while another thread
// replaces or removes it.

#include <any>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace typestead {

class StateRegistry {
 public:
  // Stores `value` as the one T; answers false (and keeps the first) when a T is already stored.
  template <typename T>
  bool manage(T value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (!inserted) return false;
    it->second = std::make_shared<T>(std::move(value));
    return true;
  }

  // The stored T, or null when none has been stored.
  template <typename T>
  std::shared_ptr<T> try_get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::any_cast<std::shared_ptr<T>>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::any> values_;
};

}  // namespace typestead

// on_demand.h: a member that few of its holders fill, kept behind one pointer.
#ifndef VRLP_UTILS_ON_DEMAND_H
#define VRLP_UTILS_ON_DEMAND_H

#include <memory>

/// A value of `T` made on the first change: until then it reads as a default-constructed
/// `T` and costs one null pointer. Copied with its holder (a deep copy); a move takes it.
template <class T>
class ON_DEMAND {
 public:
  ON_DEMAND() = default;
  ON_DEMAND(const ON_DEMAND& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  ON_DEMAND(ON_DEMAND&&) noexcept = default;
  ON_DEMAND& operator=(const ON_DEMAND& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  ON_DEMAND& operator=(ON_DEMAND&&) noexcept = default;

  /// The value, or a default one when none was made.
  const T& get() const { return value_ ? *value_ : none(); }
  /// The value, made first when there is none.
  T& edit() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  /// The value when it was made, else null: changes what there is without making it.
  T* made() { return value_.get(); }
  const T* made() const { return value_.get(); }
  /// Back to no value.
  void reset() { value_.reset(); }
  /// Exchanges the values of two holders.
  void swap(ON_DEMAND& other) noexcept { value_.swap(other.value_); }

 private:
  static const T& none() {
    static const T empty{};
    return empty;
  }

  std::unique_ptr<T> value_;  ///< Null until the first change.
};

#endif

#pragma once
// A weapon of a list by its concrete type, for tests that read one weapon of an arsenal back.
#include <vector>

#include "weapons/Weapon.hpp"

namespace testing_support {

// The first weapon of the list of type T (a concrete weapon), or none.
template <class T>
T* findWeapon(const weapons::WeaponList& list) {
  for (const auto& w : list)
    if (w && w->kind() == T::KIND) return static_cast<T*>(w.get());
  return nullptr;
}

// Every weapon of the list of type T, in list order.
template <class T>
std::vector<T*> findWeapons(const weapons::WeaponList& list) {
  std::vector<T*> out;
  for (const auto& w : list)
    if (w && w->kind() == T::KIND) out.push_back(static_cast<T*>(w.get()));
  return out;
}

}  // namespace testing_support

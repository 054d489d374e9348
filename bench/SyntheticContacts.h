#pragma once

#include "core/model/Contact.h"

#include <vector>

// Contacts shaped like the public user list, the same on every run: seven-digit IDs of a few dozen country
// codes (of every code from 200 to 799 beyond 300,000 contacts), first names that repeat, last names built
// from syllables so most are rare, a few cities, states and countries.
namespace SyntheticContacts {
// In ascending ID order, as the public list and most files come; shuffled, the table's texts lie in memory
// in another order than the rows, which makes every pass over a column slower.
std::vector<Contact> make(int count, bool shuffled = false);
} // namespace SyntheticContacts

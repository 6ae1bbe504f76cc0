// The one error of the catalogue builder: a source that is missing or malformed, or an output that
// cannot be written. what() names the file and the row or field at fault, so the message alone tells
// the user what to fix.
#pragma once

#include <stdexcept>
#include <string>

namespace catalogue {

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace catalogue

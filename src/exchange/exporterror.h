#pragma once

#include "store/storeerror.h"

namespace qelvar {

// An export that could not be written; the message says why, for the clerk.
class ExportError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace qelvar

#pragma once

#include <stdexcept>

// A failure that ends the join; what() is the message shown after "tiffjoin: ".
class JoinError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A failure to write the output (disk full, size limit, I/O error); its message names
// the output, not the page being copied.
class WriteError : public JoinError
{
public:
    using JoinError::JoinError;
};

#pragma once

#include <stdexcept>

// A version-check request that reached the service but got no usable answer: an HTTP error, too many
// redirects, or a reply that is not a version reply.
class VersionCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

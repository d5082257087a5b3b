// The error that carries a message text out of a store operation's inner steps to its boundary,
// where the operation shows it in a message box.
#pragma once

#include <stdexcept>
#include <string>

class EStoreError : public std::runtime_error {
public:
    explicit EStoreError(const std::string& Message) : std::runtime_error(Message) {}
};

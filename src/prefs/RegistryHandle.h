// The registry handle wrapper: a root key, access rights and the current key.
#pragma once

class TRegistryHandle {
public:
    TRegistryHandle() = default;
    TRegistryHandle(const TRegistryHandle&) = delete;
    TRegistryHandle& operator=(const TRegistryHandle&) = delete;
};

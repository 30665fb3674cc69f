/*
 * Waiting behind an interface: RealSleeper truly sleeps, and any holder of a Sleeper can be given
 * another implementation.
 */
#pragma once

namespace tovrin::platform {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(int milliseconds) = 0;
};

class RealSleeper final : public Sleeper {
public:
    void Sleep(int milliseconds) override;
};

}  // namespace tovrin::platform

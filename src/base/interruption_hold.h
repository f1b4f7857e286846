#pragma once

namespace rur {

// Keeps the user's interruptions (Ctrl+C, kill, hang-up, quit) waiting while
// a piece of work must not be cut in half; they take effect on release().
// Holds nest: only the outermost release lets them through.
class InterruptionHold {
public:
    virtual ~InterruptionHold() = default;
    virtual void hold() = 0;
    virtual void release() = 0;
};

// Holds interruptions for its lifetime, or until release() if that is earlier.
class HeldInterruptions {
public:
    explicit HeldInterruptions(InterruptionHold& interruptions) : interruptions_(interruptions)
    {
        interruptions_.hold();
    }
    HeldInterruptions(const HeldInterruptions&) = delete;
    HeldInterruptions& operator=(const HeldInterruptions&) = delete;
    ~HeldInterruptions() { release(); }

    void release()
    {
        if (!held_) return;
        held_ = false;
        interruptions_.release();
    }

private:
    InterruptionHold& interruptions_;
    bool held_ = true;
};

}  // namespace rur

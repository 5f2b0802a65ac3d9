#pragma once
// The World's clocks. Only the World advances them, once per frame.
//
//  unscaledDeltaTime  real frame time in seconds, capped at maximumDeltaTime
//  deltaTime          unscaledDeltaTime x timeScale ("game seconds" of this frame)
//  time               sum of deltaTime since the world started (game seconds)
//  unscaledTime       sum of unscaledDeltaTime
//  realtimeSinceStartup  sum of real frame times, uncapped (real seconds)

namespace Engine {

class Time {
  public:
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Real seconds of the last frame, uncapped.
    double realDeltaTime() const { return realDeltaTime_; }
    float time() const { return static_cast<float>(time_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    int frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    /// Negative values are taken as 0 (paused).
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    /// Starts a new frame that lasted `realSeconds` of wall-clock (or fixed) time.
    void Advance(double realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        realDeltaTime_ = realSeconds;
        realtime_ += realSeconds;
        unscaledDeltaTime_ = static_cast<float>(realSeconds);
        if (unscaledDeltaTime_ > maximumDeltaTime_) unscaledDeltaTime_ = maximumDeltaTime_;
        deltaTime_ = unscaledDeltaTime_ * timeScale_;
        time_ += deltaTime_;
        unscaledTime_ += unscaledDeltaTime_;
        ++frameCount_;
    }

  private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double realDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
    int frameCount_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace Engine

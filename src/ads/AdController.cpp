#include "ads/AdController.h"

#include "ads/AppodealAd.h"
#include "play/GameState.h"

namespace Quillomb::Ad {

void AdController::Start() {
    StartRoutine(StartUp());
}

Engine::Routine AdController::StartUp() {
    if (auto* adapter = AppodealAd::Instance()) {
        ad = adapter;
        adapter->Init();
    }
    co_await Engine::WaitUntil{[] { return Game::GameState::instance() != nullptr; }};
    buttonsWhichUseTimeoutAvailable_ = true;
}

void AdController::ShowInterstitial() {
    if (auto* network = Network(); network && network->InterstitialLoaded())
        network->ShowInterstitial();
}

void AdController::ShowIntertitialWithCallback(std::function<void()> callback,
                                               const std::string& placement) {
    if (auto* network = Network(); network && network->InterstitialLoaded()) {
        network->ShowInterstitialWithCallback(std::move(callback), placement);
        return;
    }
    if (callback) callback();
}

void AdController::ShowIncentivized() {
    if (auto* network = Network(); network && network->IncentivizedLoaded())
        network->ShowIncentivized();
}

}  // namespace Quillomb::Ad

#pragma once
// Where the sampling's samples go: "Trends.sqlite" in the program folder, opened
// when sampling is first switched on and kept for the run. The window and the
// headless poller both use it; what the database cannot do is said once per
// spell through the dialogs (a message box, or standard error headless), and
// the polling goes on.
#include <memory>

#include "support/options.h"
#include "trends/trend_store.h"
#include "ui/services.h"

namespace kestro {

class Sampler;

class TrendRecording {
public:
    TrendRecording(Sampler& sampler, ui::IDialogs& dialogs);
    ~TrendRecording();
    TrendRecording(const TrendRecording&) = delete;
    TrendRecording& operator=(const TrendRecording&) = delete;

    // Sampling on or off, its interval and the days kept.
    void Apply(const TrendsOptions& options);
    // The store, once sampling has been on; nullptr before.
    TrendStore* Store() const { return store_.get(); }

private:
    Sampler& sampler_;
    ui::IDialogs& dialogs_;
    std::unique_ptr<TrendStore> store_;
    int retentionDays_ = TrendStore::kDefaultRetentionDays;
};

} // namespace kestro

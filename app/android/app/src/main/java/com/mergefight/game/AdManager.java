package com.mergefight.game;

import android.app.Activity;

// The platform-side ad manager the game reaches through JNI, by these exact names and
// signatures (see the README's table). This one has no ad network: nothing is ever ready
// and nothing is shown, so the game shows its no-advertisement notices. Replace its inside
// with an ad network's SDK; keep the names, parameter and result types.
public class AdManager {
    private Activity activity;

    public AdManager() {}

    public void Init(Activity activity) { this.activity = activity; }

    public boolean ShowAds(boolean flag) { return false; }
    public boolean ShowRewardedAds(boolean flag) { return false; }
    public boolean ShowRewardedInterstitialAds(boolean flag) { return false; }
    public boolean IsRewardedReady() { return false; }
    public boolean IsIntersReady() { return false; }
    public boolean IsRewardedInterstitialReady() { return false; }
    public void BannerShow() {}
    public void BannerDestory() {}

    // Whether an advertisement is on show.
    public static boolean GetVideoStatus() { return false; }
}

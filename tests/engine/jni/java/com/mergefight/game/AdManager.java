package com.mergefight.game;

import java.util.ArrayList;
import java.util.List;

// The platform-side ad manager as the game reaches it, for tests in a real virtual machine.
// It answers as the test tells it (SetAnswer), like the desktop's in-process stand-in:
//   "ready"   - every readiness query is true and every show starts an advertisement;
//   "unready" - every readiness query is false and no show starts one;
//   "fail"    - every call throws IllegalStateException("stand-in ad manager: <method> failed").
// GetVideoStatus answers whether an advertisement is on show (SetShowing). Every call is
// recorded, as "Name(arguments)", for Calls().
public class AdManager {
    private static String answer = "ready";
    private static boolean showing = false;
    private static final List<String> calls = new ArrayList<>();

    public static void SetAnswer(String a) {
        if (!a.equals("ready") && !a.equals("unready") && !a.equals("fail"))
            throw new IllegalArgumentException("unknown answer: " + a);
        answer = a;
    }

    public static void SetShowing(boolean on) { showing = on; }

    public static void Reset() {
        answer = "ready";
        showing = false;
        calls.clear();
    }

    // The calls since the last Reset, one a line.
    public static String Calls() { return String.join("\n", calls); }

    private static void failIfTold(String method) {
        if (answer.equals("fail"))
            throw new IllegalStateException("stand-in ad manager: " + method + " failed");
    }

    private static boolean ready(String call, String method) {
        calls.add(call);
        failIfTold(method);
        return answer.equals("ready");
    }

    public AdManager() {}

    public void Init(android.app.Activity activity) {
        calls.add("Init(" + (activity == null ? "null" : activity.getClass().getName()) + ")");
        failIfTold("Init");
    }

    public boolean ShowAds(boolean flag) { return ready("ShowAds(" + flag + ")", "ShowAds"); }
    public boolean ShowRewardedAds(boolean flag) { return ready("ShowRewardedAds(" + flag + ")", "ShowRewardedAds"); }
    public boolean ShowRewardedInterstitialAds(boolean flag) {
        return ready("ShowRewardedInterstitialAds(" + flag + ")", "ShowRewardedInterstitialAds");
    }
    public boolean IsRewardedReady() { return ready("IsRewardedReady()", "IsRewardedReady"); }
    public boolean IsIntersReady() { return ready("IsIntersReady()", "IsIntersReady"); }
    public boolean IsRewardedInterstitialReady() {
        return ready("IsRewardedInterstitialReady()", "IsRewardedInterstitialReady");
    }

    public void BannerShow() {
        calls.add("BannerShow()");
        failIfTold("BannerShow");
    }

    public void BannerDestory() {
        calls.add("BannerDestory()");
        failIfTold("BannerDestory");
    }

    public static boolean GetVideoStatus() {
        calls.add("GetVideoStatus()");
        failIfTold("GetVideoStatus");
        return showing;
    }
}

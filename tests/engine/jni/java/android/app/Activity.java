package android.app;

// The activity class the game's ad manager is handed, for running the ad manager off a
// device: only its name and place in the class hierarchy matter here.
public class Activity {
}

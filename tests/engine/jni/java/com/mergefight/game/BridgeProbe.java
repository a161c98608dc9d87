package com.mergefight.game;

import java.lang.ref.WeakReference;

// Methods and fields of every type the bridge carries, for the JNI backend's own tests.
public class BridgeProbe implements Runnable {
    public static final boolean FLAG = true;
    public static final int COUNT = 42;
    public static final String LABEL = "probe";
    public static final Object NOTHING = null;
    public static final BridgeProbe SHARED = new BridgeProbe("shared");
    public int notStatic = 1;

    // The last object made, weakly: whether the native side still holds it.
    private static WeakReference<BridgeProbe> last = new WeakReference<>(null);

    private final String name;

    public BridgeProbe() { this("unnamed"); }

    public BridgeProbe(String name) {
        this.name = name;
        last = new WeakReference<>(this);
    }

    public BridgeProbe(String name, int copies) { this(name.repeat(copies)); }

    public String Name() { return name; }
    public int Add(int a, int b) { return a + b; }
    public boolean Not(boolean b) { return !b; }
    public String Echo(String s) { return s; }
    public int Length(String s) { return s.length(); }
    public String NullString() { return null; }
    public BridgeProbe Child(String childName) { return new BridgeProbe(name + "/" + childName); }
    public Object NullObject() { return null; }
    public String NameOf(BridgeProbe other) { return other == null ? "null" : other.name; }
    public String Describe(Object o) { return o == null ? "null" : "object " + o.getClass().getName(); }
    public void Throw(String message) { throw new UnsupportedOperationException(message); }
    public void ThrowBare() { throw new RuntimeException(); }

    // Not public: reached by its exact signature only, never by reflection.
    String Hidden(Object o) { return "hidden " + o.getClass().getName(); }

    public void run() {}
    public String Kind(Runnable r) { return "runnable"; }
    public String Pick(BridgeProbe p) { return "probe"; }
    public String Pick(Thread t) { return "thread"; }

    public static int Twice(int v) { return 2 * v; }
    public static BridgeProbe Make(String name) { return new BridgeProbe(name); }

    // How many live threads have this name.
    public static int ThreadsNamed(String threadName) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(threadName)) ++n;
        return n;
    }

    // Collects garbage until the last object made is gone; false if it stays reachable.
    public static boolean LastIsCollected() throws InterruptedException {
        for (int i = 0; i < 50; ++i) {
            if (last.get() == null) return true;
            System.gc();
            Thread.sleep(10);
        }
        return last.get() == null;
    }
}

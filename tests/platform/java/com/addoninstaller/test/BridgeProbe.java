package com.addoninstaller.test;

import java.util.ArrayList;
import java.util.List;

/** What the bridge tests call: fields, overloads, instances, failures and threads. */
public class BridgeProbe {
    public static String greeting = "hello";
    public static Object nothing = null;
    public String instanceField = "mine";

    private final String name;

    public BridgeProbe() {
        this("nobody");
    }

    public BridgeProbe(String name) {
        this.name = name;
    }

    public String greet(String whom) {
        return name + " greets " + whom;
    }

    public String greet(Object whom) {
        return name + " greets an object";
    }

    public static String describe(Object value) {
        return "Object";
    }

    public static String describe(CharSequence value) {
        return "CharSequence";
    }

    public static String describe(String value) {
        return "String";
    }

    public static String describe(String first, String second) {
        return "String, String";
    }

    public static String pick(String first, Object second) {
        return "first";
    }

    public static String pick(Object first, String second) {
        return "second";
    }

    public static String join(String first, String second) {
        return first + second;
    }

    public static String echo(String text) {
        return text;
    }

    public static Integer codePoints(String text) {
        return text.codePointCount(0, text.length());
    }

    public static Integer unitAt(String text, Integer index) {
        return (int) text.charAt(index);
    }

    public static Integer twice(int value) {
        return value * 2;
    }

    public static void fail(String exceptionClass, String message) throws Exception {
        throw (Exception) Class.forName(exceptionClass).getConstructor(String.class)
                .newInstance(message);
    }

    public static void failWithoutMessage() {
        throw new IllegalStateException();
    }

    public static void nothingToSay() {}

    /** The threads named as the bridge names the ones it attaches. */
    public static Integer attachedNativeThreads() {
        List<String> names = new ArrayList<>();
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals("native")) names.add(thread.getName());
        }
        return names.size();
    }
}

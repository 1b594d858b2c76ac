package com.addoninstaller;

import java.lang.reflect.AccessibleObject;
import java.lang.reflect.Constructor;
import java.lang.reflect.Member;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The native side's way into Java: classes are found with the app's class loader (a native
 * thread's own lookup cannot see the app's classes on the phone), and calls are resolved by
 * name and argument types, the most specific overload winning. "<init>" names a constructor;
 * an instance method takes its receiver as the first argument.
 */
public final class NativeBridge {
    private static final ClassLoader LOADER = NativeBridge.class.getClassLoader();
    private static final ConcurrentHashMap<CallKey, Member> RESOLVED = new ConcurrentHashMap<>();

    private NativeBridge() {}

    public static Class<?> findClass(String name) throws ClassNotFoundException {
        return Class.forName(name, true, LOADER);
    }

    public static Object getStaticField(Class<?> owner, String name) throws Exception {
        Field field = owner.getField(name);
        if (!Modifier.isStatic(field.getModifiers())) {
            throw new NoSuchFieldException(owner.getName() + "." + name + " is not static");
        }
        return field.get(null);
    }

    public static String text(Object value) {
        return String.valueOf(value);
    }

    /** Calls `name` on `owner`; a Java exception of the callee is thrown as it is. */
    public static Object call(Class<?> owner, String name, Object[] arguments) throws Throwable {
        CallKey key = new CallKey(owner, name, arguments);
        Member target = RESOLVED.get(key);
        if (target == null) {
            target = resolve(owner, name, arguments);
            RESOLVED.putIfAbsent(key, target);
        }
        try {
            if (target instanceof Constructor) {
                return ((Constructor<?>) target).newInstance(arguments);
            }
            Method method = (Method) target;
            if (Modifier.isStatic(method.getModifiers())) return method.invoke(null, arguments);
            return method.invoke(arguments[0], Arrays.copyOfRange(arguments, 1, arguments.length));
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }

    private static Member resolve(Class<?> owner, String name, Object[] arguments)
            throws NoSuchMethodException {
        List<Member> applicable = new ArrayList<>();
        if (name.equals("<init>")) {
            for (Constructor<?> c : owner.getConstructors()) {
                if (accepts(c.getParameterTypes(), arguments, 0)) applicable.add(c);
            }
        } else {
            for (Method m : owner.getMethods()) {
                if (m.isBridge() || !m.getName().equals(name)) continue;
                boolean isStatic = Modifier.isStatic(m.getModifiers());
                if (isStatic ? accepts(m.getParameterTypes(), arguments, 0)
                             : arguments.length > 0 && owner.isInstance(arguments[0])
                                     && accepts(m.getParameterTypes(), arguments, 1)) {
                    applicable.add(m);
                }
            }
        }
        Member best = null;
        for (Member candidate : applicable) {
            if (best == null || moreSpecific(candidate, best)) best = candidate;
        }
        if (best == null) {
            throw new NoSuchMethodException(describe(owner, name, arguments) + " has no match");
        }
        for (Member other : applicable) {
            if (other != best && !moreSpecific(best, other)) {
                throw new NoSuchMethodException(describe(owner, name, arguments) + " is ambiguous");
            }
        }
        makeAccessible((AccessibleObject) best);
        return best;
    }

    private static boolean accepts(Class<?>[] parameters, Object[] arguments, int first) {
        if (parameters.length != arguments.length - first) return false;
        for (int i = 0; i < parameters.length; i++) {
            Object argument = arguments[first + i];
            Class<?> parameter = parameters[i];
            if (argument == null) {
                if (parameter.isPrimitive()) return false;
            } else if (!box(parameter).isInstance(argument)) {
                return false;
            }
        }
        return true;
    }

    // `a` is more specific than `b` when every parameter of `a` fits the one of `b`.
    private static boolean moreSpecific(Member a, Member b) {
        Class<?>[] pa = parametersOf(a);
        Class<?>[] pb = parametersOf(b);
        for (int i = 0; i < pa.length; i++) {
            if (!pb[i].isAssignableFrom(pa[i])) return false;
        }
        return !Arrays.equals(pa, pb) || b.getDeclaringClass().isAssignableFrom(a.getDeclaringClass());
    }

    private static Class<?>[] parametersOf(Member member) {
        return member instanceof Method ? ((Method) member).getParameterTypes()
                                        : ((Constructor<?>) member).getParameterTypes();
    }

    private static Class<?> box(Class<?> type) {
        if (!type.isPrimitive()) return type;
        if (type == int.class) return Integer.class;
        if (type == long.class) return Long.class;
        if (type == boolean.class) return Boolean.class;
        if (type == double.class) return Double.class;
        if (type == float.class) return Float.class;
        if (type == short.class) return Short.class;
        if (type == byte.class) return Byte.class;
        if (type == char.class) return Character.class;
        return Void.class;
    }

    private static void makeAccessible(AccessibleObject target) {
        try {
            target.setAccessible(true);
        } catch (RuntimeException e) {
            // A public member of a public class needs no help; others stay as they are.
        }
    }

    private static String describe(Class<?> owner, String name, Object[] arguments) {
        StringBuilder text = new StringBuilder(owner.getName()).append('.').append(name).append('(');
        for (int i = 0; i < arguments.length; i++) {
            if (i > 0) text.append(", ");
            text.append(arguments[i] == null ? "null" : arguments[i].getClass().getName());
        }
        return text.append(')').toString();
    }

    private static final class CallKey {
        private final Class<?> owner;
        private final String name;
        private final Class<?>[] types;
        private final int hash;

        CallKey(Class<?> owner, String name, Object[] arguments) {
            this.owner = owner;
            this.name = name;
            types = new Class<?>[arguments.length];
            int h = owner.hashCode() * 31 + name.hashCode();
            for (int i = 0; i < arguments.length; i++) {
                types[i] = arguments[i] == null ? null : arguments[i].getClass();
                h = h * 31 + (types[i] == null ? 0 : types[i].hashCode());
            }
            hash = h;
        }

        @Override
        public boolean equals(Object other) {
            if (!(other instanceof CallKey)) return false;
            CallKey key = (CallKey) other;
            return owner == key.owner && name.equals(key.name) && Arrays.equals(types, key.types);
        }

        @Override
        public int hashCode() {
            return hash;
        }
    }
}

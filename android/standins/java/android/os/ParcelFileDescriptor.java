package android.os;

import java.io.Closeable;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;

/** Desktop stand-in: read-only file descriptors, the only mode the app opens. */
public class ParcelFileDescriptor implements Closeable, Parcelable {
    public static final int MODE_READ_ONLY = 0x10000000;
    public static final int MODE_WRITE_ONLY = 0x20000000;
    public static final int MODE_READ_WRITE = 0x30000000;

    private final FileInputStream stream;
    private final long size;

    private ParcelFileDescriptor(FileInputStream stream, long size) {
        this.stream = stream;
        this.size = size;
    }

    public static ParcelFileDescriptor open(File file, int mode) throws FileNotFoundException {
        if ((mode & MODE_READ_WRITE) != MODE_READ_ONLY) {
            throw new IllegalArgumentException("Only read-only descriptors on the desktop");
        }
        return new ParcelFileDescriptor(new FileInputStream(file), file.length());
    }

    public long getStatSize() {
        return size;
    }

    @Override
    public void close() throws IOException {
        stream.close();
    }
}

#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <memory>

// A byte buffer of a fixed size from LargeMemory, left uninitialised: the whole of a file read at once.
class LargeBuffer
{
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t size);

    char *data() { return m_data.get(); }
    const char *data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    QByteArrayView first(std::size_t count) const { return QByteArrayView(m_data.get(), qsizetype(count)); }

private:
    struct Release
    {
        void operator()(char *memory) const noexcept;
    };

    std::unique_ptr<char[], Release> m_data;
    std::size_t m_size = 0;
};

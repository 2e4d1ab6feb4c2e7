#include "grids/LocalNetwork.h"

namespace LocalNetwork {

QString canonical(const QString& code) {
    QString digits = code.trimmed();
    qsizetype zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0')) {
        ++zeros;
    }
    digits.remove(0, zeros);
    // The capital's area code has two digits: "025", or the number 25 as the GIS
    // interface may write it, is the network "250".
    if (digits.size() == 2) {
        digits.append(QLatin1Char('0'));
    }
    return digits;
}

bool same(const QString& a, const QString& b) {
    const QString left = canonical(a);
    return !left.isEmpty() && left == canonical(b);
}

} // namespace LocalNetwork

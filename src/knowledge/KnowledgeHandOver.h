#pragma once

#include <QString>

// The knowledge document a detail screen opens on, kept under the settings keys
// it has always read ("KnowledgeDeatil", "KnowledgeDeatilTitle", "KnowledgeDeatilType").
namespace KnowledgeHandOver {

struct Document {
    QString id;
    QString title;
    QString library; // the library the document belongs to
};

void store(const Document& document);
Document read();

} // namespace KnowledgeHandOver

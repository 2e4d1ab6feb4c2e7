#pragma once

#include <QString>

// The knowledge document a detail screen opens on, kept under the settings keys
// it has always read: "KnowledgeDeatil", "KnowledgeDeatilTitle",
// "KnowledgeDeatilType", "KDocumentType", "KPropertyLocation" and "knowcontent".
namespace KnowledgeHandOver {

struct Document {
    QString id;
    QString title;
    QString library;      // the library the document belongs to, "0" to "4"
    QString documentType; // the document type the list showed
    QString location;     // the region the document applies to
    QString content;      // the full text, for the terminal library and the simple search
};

// Writes every key; the content only for the terminal library and the simple
// search, so that the others leave the text before in place.
void store(const Document& document);
Document read();

} // namespace KnowledgeHandOver

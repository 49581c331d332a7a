#pragma once

#include "Report.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace olvy::insights {

// The report as the retailer reads it: whole pages from the server, charts as inline SVG, one
// inline style sheet; no script, font or picture from anywhere else, so it works without
// JavaScript and offline in the shop's back office. English and French.
struct PageContext {
    QString language = QStringLiteral("en");  // "en" or "fr"
    QString user;
    QStringList stores;   // every shop that has sent something, for the filter
    bool anyKiosk = false;
};

// The language a visitor gets: "lang" of the address when it is one of ours, else the first of
// Accept-Language that is, else English.
QString reportLanguage(const QString& asked, const QString& acceptLanguage);

QByteArray reportPageHtml(const ReportPage& page, const ReportFilter& filter, const PageContext& context);
QByteArray loginPageHtml(const QString& language, const QString& next, const QString& problem);

// A text of the report in `language` (English when it has no such text).
QString reportText(const QString& language, const char* key);

} // namespace olvy::insights

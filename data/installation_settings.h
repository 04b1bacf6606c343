#pragma once
// Settings of the installation (connection credentials, role password): read from the file named by the
// environment variable ZOLVA_SETTINGS, or "zolva.ini" beside the host program. There are no built-in values,
// and nothing here is ever logged or shown.
#include <QString>

namespace data {

/// The setting's value; empty when it is not configured.
QString installationSetting(const QString& key);

} // namespace data

import QtQuick
import Tovira

// The language sheet: the three languages, the current one checked; a tap
// closes the sheet with that language.
Item {
    id: sheet

    required property SettingsPageModel model

    signal closeRequested

    objectName: "languageSheet"
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column

        x: 18
        y: 22
        width: sheet.width - 36
        spacing: 6

        AppText {
            text: qsTr("语言")
            size: 18
            weight: 700
            bottomPadding: 8
        }

        Repeater {
            model: [{
                    "key": "hans",
                    "name": "简体中文"
                }, {
                    "key": "hant",
                    "name": "繁體中文"
                }, {
                    "key": "en",
                    "name": "English"
                }]

            LanguageRow {
                required property var modelData

                width: column.width
                objectName: "languageOption_" + modelData.key
                name: modelData.name
                current: sheet.model.language === modelData.key
                onTapped: {
                    const chosen = modelData.key;
                    const model = sheet.model;
                    sheet.closeRequested();
                    model.chooseLanguage(chosen);
                }
            }
        }
    }
}

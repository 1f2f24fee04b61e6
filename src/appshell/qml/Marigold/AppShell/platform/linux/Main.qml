import QtQuick

import Loom.Ui 1.0

Window {
    id: root

    width: 1150
    height: 800
    minimumWidth: 640
    minimumHeight: 400

    title: Qt.application.displayName !== "" ? Qt.application.displayName : "Marigold"
    color: ui.theme ? ui.theme.backgroundPrimaryColor : "#f5f5f5"

    MainWindowBridge {
        id: bridge

        window: root
    }
}

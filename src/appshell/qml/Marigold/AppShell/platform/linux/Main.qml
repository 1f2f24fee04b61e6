import QtQuick

Window {
    id: root

    width: 1150
    height: 800
    minimumWidth: 640
    minimumHeight: 400

    title: Qt.application.displayName !== "" ? Qt.application.displayName : "Marigold"
    color: "#f5f5f5"
}

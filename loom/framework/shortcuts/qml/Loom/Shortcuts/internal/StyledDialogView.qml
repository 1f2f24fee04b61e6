import QtQuick
import QtQuick.Window

// Until the shared dialog control exists: a modal window with the members the edit dialog relies on.
Window {
    id: root

    property int contentWidth: 0
    property int contentHeight: 0
    property int margins: 0
    property var navigationSection: null
    default property alias contentData: content.data

    signal navigationActivateRequested()

    width: contentWidth + 2 * margins
    height: contentHeight + 2 * margins
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    visible: false

    function open() {
        show()
        requestActivate()
        navigationActivateRequested()
    }
    function accept() { close() }
    function reject() { close() }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: root.margins
    }
}

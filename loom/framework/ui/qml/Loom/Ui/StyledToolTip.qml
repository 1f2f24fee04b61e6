import QtQuick
import QtQuick.Controls

// A plain tool tip until the styled controls have theirs: the bold title, the description and the
// shortcut when they are not empty, centred below the parent item, never taking the focus.
Popup {
    id: root

    property string title: ""
    property string description: ""
    property string shortcut: ""

    readonly property real maxContentWidth: 300 - 2 * root.margins

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height : 0
    padding: 8
    margins: 8
    focus: false
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        color: ui.theme ? ui.theme.popupBackgroundColor : "#FFFFFF"
        border.color: ui.theme ? ui.theme.strokeColor : "#CCCCCC"
        border.width: 1
        radius: 3
    }

    contentItem: Column {
        spacing: 4
        width: Math.min(root.maxContentWidth,
                        Math.max(titleLabel.implicitWidth, descriptionLabel.visible ? descriptionLabel.implicitWidth : 0,
                                 shortcutLabel.visible ? shortcutLabel.implicitWidth : 0))

        Text {
            id: titleLabel
            objectName: "title"
            width: parent.width
            text: root.title
            font.bold: true
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: ui.theme ? ui.theme.fontPrimaryColor : "#111111"
        }

        Text {
            id: descriptionLabel
            objectName: "description"
            width: parent.width
            visible: root.description !== ""
            text: root.description
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: titleLabel.color
        }

        Text {
            id: shortcutLabel
            objectName: "shortcut"
            width: parent.width
            visible: root.shortcut !== ""
            text: "(" + root.shortcut + ")"
            horizontalAlignment: Text.AlignRight
            opacity: 0.8
            color: titleLabel.color
        }
    }
}

import QtQuick

// A main window that ends its process once its first frame is on the screen.
Window {
    width: 1150
    height: 800
    visible: true
    color: "#F8F8F9"

    onFrameSwapped: Qt.quit()
}

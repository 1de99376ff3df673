import QtQuick

// The blue-to-cyan gradient of the primary button.
Gradient {
    orientation: Gradient.Horizontal

    GradientStop {
        position: 0
        color: "#3B82F6"
    }
    GradientStop {
        position: 1
        color: "#22D3EE"
    }
}

// The full-screen effect of a camera: a tone and a flash.
// _Color (r, g, b, grey): r, g, b in -1..1 shift the channels, grey in 0..1 moves the
// image toward its luminance. Neutral: (0, 0, 0, 0).
// _Flash (r, g, b, a): the flash colour covers the image by 1 - a. Neutral: (0, 0, 0, 1).
//! blend opaque
//! queue transparent
//! param _Color 0 0 0 0
//! param _Flash 0 0 0 1
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Flash;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 toned = clamp(mix(c.rgb, vec3(grey), clamp(_Color.a, 0.0, 1.0)) + _Color.rgb, 0.0, 1.0);
    vec3 flashed = mix(clamp(_Flash.rgb, 0.0, 1.0), toned, clamp(_Flash.a, 0.0, 1.0));
    fragColor = vec4(flashed, 1.0);
}

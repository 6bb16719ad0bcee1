var i, j: Integer; s: String;
begin
  for i := 10 downto 1 do
    while j < i do begin j := j + 1; if j mod 2 = 0 then Continue else Break; end;
  repeat s := Copy(s, 2, Length(s)) + IntToStr(i); until Length(s) > 10;
  try s[1] := 'a'; finally WriteLn(s:10, i:3); end;
end.
